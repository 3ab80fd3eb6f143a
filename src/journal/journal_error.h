#pragma once

#include <stdexcept>
#include <string>

namespace vemo {

/// Why a journal could not serve, as far as the program can tell; the front
/// ends and the tests tell the cases apart by it, the user by the text.
enum class JournalReason {
  kOther,          ///< the driver's own text is all there is
  kBadAddress,     ///< the name is neither a file nor a usable server address
  kPassword,       ///< a password written into the address
  kNotFound,       ///< a file that is read, not created, is not there
  kIsFolder,       ///< the name is a folder
  kUnreachable,    ///< no server answers at that address
  kLoginRefused,   ///< the server refuses the user or the password
  kNoDatabase,     ///< the server has no such database
  kNotAJournal,    ///< the file is not a journal of analyses
  kCannotOpen,     ///< the file cannot be opened or created
  kLocked,         ///< another program holds the journal too long
  kDiskFull,       ///< no room left on the disk
  kReadOnly,       ///< the journal may be read, not written
  kNewer,          ///< a newer program's schema
  kNoDriver,       ///< Qt's SQL driver is not installed
};

/// A journal could not be opened, read or written. `what()` is the user's
/// Russian text; it never contains a password.
class JournalError : public std::runtime_error {
 public:
  explicit JournalError(const std::string& text, JournalReason reason = JournalReason::kOther)
      : std::runtime_error(text), reason_(reason) {}
  JournalReason reason() const { return reason_; }

 private:
  JournalReason reason_;
};

}  // namespace vemo
