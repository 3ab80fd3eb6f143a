// Any text as a journal name. An accepted name reads back from the form the
// messages show as the same location, that form is stable, and no accepted
// server address carries a password; a refused one is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "journal/journal_location.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  vemo::JournalLocation location;
  try {
    location = vemo::ParseJournalName(name);
  } catch (const vemo::JournalError& e) {
    if (std::string(e.what()).empty()) std::abort();
    return 0;
  }
  const bool server = location.kind == vemo::JournalLocation::Kind::kPostgres;
  if (server != vemo::HasAddressScheme(name)) std::abort();
  if (server && (location.user.find(':') != std::string::npos || location.database.empty()))
    std::abort();
  const std::string shown = location.DisplayName();
  vemo::JournalLocation again;
  try {
    again = vemo::ParseJournalName(shown);
  } catch (const vemo::JournalError&) {
    std::abort();
  }
  if (!(again == location) || again.DisplayName() != shown) std::abort();
  return 0;
}
