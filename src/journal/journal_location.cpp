#include "journal/journal_location.h"

#include <cctype>
#include <optional>

namespace vemo {
namespace {

constexpr char kExpected[] = "ожидается postgresql://пользователь@сервер:порт/база";

[[noreturn]] void BadAddress(const std::string& why) {
  throw JournalError("Неверный адрес журнала PostgreSQL: " + why + "; " + kExpected + ".",
                     JournalReason::kBadAddress);
}

[[noreturn]] void PasswordGiven() {
  throw JournalError(
      "Пароль в адресе журнала не допускается: задайте его в файле ~/.pgpass "
      "или в переменной окружения PGPASSWORD.",
      JournalReason::kPassword);
}

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The scheme of a name, when it starts with one followed by "://".
std::optional<std::string> SchemeOf(const std::string& name) {
  const std::size_t end = name.find("://");
  if (end == std::string::npos || end == 0) return std::nullopt;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return std::nullopt;
  std::string scheme;
  for (std::size_t i = 0; i < end; ++i) {
    const char c = name[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return std::nullopt;
    scheme += Lower(c);
  }
  return scheme;
}

bool ValidUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int more = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0xc2 && c <= 0xdf) {
      more = 1;
    } else if (c >= 0xe0 && c <= 0xef) {
      more = 2;
    } else if (c >= 0xf0 && c <= 0xf4) {
      more = 3;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(more) >= s.size()) return false;
    for (int k = 1; k <= more; ++k) {
      if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xc0) != 0x80)
        return false;
    }
    // Overlong forms and surrogates do not name anything.
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    if ((c == 0xe0 && c1 < 0xa0) || (c == 0xed && c1 >= 0xa0) || (c == 0xf0 && c1 < 0x90) ||
        (c == 0xf4 && c1 >= 0x90))
      return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding of one part; the result is UTF-8 text without control
// characters, or the address is refused.
std::string Decode(const std::string& part, const char* what) {
  std::string out;
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] != '%') {
      out += part[i];
      continue;
    }
    const int high = i + 2 < part.size() ? HexValue(part[i + 1]) : -1;
    const int low = i + 2 < part.size() ? HexValue(part[i + 2]) : -1;
    if (high < 0 || low < 0) BadAddress(std::string("неверная %-последовательность в ") + what);
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  for (char c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) BadAddress(std::string("управляющий символ в ") + what);
  }
  if (!ValidUtf8(out)) BadAddress(std::string("неверный UTF-8 в ") + what);
  return out;
}

// The form of a decoded part that reads back as the same text: letters,
// digits, "-._~" and non-ASCII text as they are, everything else encoded.
std::string Encode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' || u >= 0x80) {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

// Decoding that never fails, only to look into parameters that are refused anyway.
std::string LooseDecode(const std::string& part) {
  std::string out;
  for (std::size_t i = 0; i < part.size(); ++i) {
    const int high = part[i] == '%' && i + 2 < part.size() ? HexValue(part[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(part[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += part[i];
    }
  }
  return out;
}

bool ContainsNoCase(const std::string& text, const std::string& lower_word) {
  std::string lower;
  for (char c : text) lower += Lower(c);
  return lower.find(lower_word) != std::string::npos;
}

JournalLocation ParsePostgres(const std::string& name) {
  JournalLocation location;
  location.kind = JournalLocation::Kind::kPostgres;
  std::string rest = name.substr(name.find("://") + 3);

  // libpq would take a password from the parameters too; none are taken.
  if (const std::size_t extra = rest.find_first_of("?#"); extra != std::string::npos) {
    if (ContainsNoCase(LooseDecode(rest.substr(extra)), "pass")) PasswordGiven();
    throw JournalError("Адрес журнала PostgreSQL не должен содержать параметров после \"?\" или \"#\".",
                       JournalReason::kBadAddress);
  }

  const std::size_t slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  std::string host_port = authority;
  if (const std::size_t at = authority.rfind('@'); at != std::string::npos) {
    const std::string userinfo = authority.substr(0, at);
    // Any ':' in the user part is a password, also an empty one, and so is
    // one spelt "%3A": libpq would split neither, but a user named so is a
    // password by mistake far more often than a real name.
    if (userinfo.find(':') != std::string::npos) PasswordGiven();
    if (userinfo.find('@') != std::string::npos) BadAddress("знак @ в имени пользователя не закодирован");
    location.user = Decode(userinfo, "имени пользователя");
    if (location.user.find(':') != std::string::npos) PasswordGiven();
    host_port = authority.substr(at + 1);
  }

  std::string port_text;
  bool has_port = false;
  if (!host_port.empty() && host_port[0] == '[') {
    const std::size_t close = host_port.find(']');
    if (close == std::string::npos) BadAddress("не закрыта скобка адреса IPv6");
    location.host = host_port.substr(1, close - 1);
    bool colon = false;
    for (char c : location.host) {
      if (c == ':') colon = true;
      if (HexValue(c) < 0 && c != ':' && c != '.') BadAddress("неверный адрес IPv6");
    }
    if (!colon) BadAddress("неверный адрес IPv6");
    const std::string after = host_port.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') BadAddress("лишние знаки после адреса IPv6");
      has_port = true;
      port_text = after.substr(1);
    }
  } else {
    const std::size_t colon = host_port.find(':');
    const std::string host = host_port.substr(0, colon);
    if (host.find_first_of("[]") != std::string::npos) BadAddress("неверное имя сервера");
    location.host = Decode(host, "имени сервера");
    // A colon in a host is an IPv6 address, written in brackets.
    if (location.host.find(':') != std::string::npos)
      BadAddress("адрес IPv6 пишется в квадратных скобках");
    if (colon != std::string::npos) {
      has_port = true;
      port_text = host_port.substr(colon + 1);
    }
  }
  if (has_port) {
    if (port_text.empty() || port_text.size() > 5) BadAddress("неверный порт");
    int port = 0;
    for (char c : port_text) {
      if (c < '0' || c > '9') BadAddress("неверный порт");
      port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) BadAddress("неверный порт");
    location.port = port;
  }

  const std::string path = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
  if (path.empty() || path.find('/') != std::string::npos)
    throw JournalError("В адресе журнала PostgreSQL не указана база данных (…/база).",
                       JournalReason::kBadAddress);
  location.database = Decode(path, "имени базы");
  if (location.database.empty())
    throw JournalError("В адресе журнала PostgreSQL не указана база данных (…/база).",
                       JournalReason::kBadAddress);
  return location;
}

}  // namespace

bool HasAddressScheme(const std::string& name) { return SchemeOf(name).has_value(); }

bool IsPostgresName(const std::string& name) {
  const std::optional<std::string> scheme = SchemeOf(name);
  return scheme && (*scheme == "postgresql" || *scheme == "postgres");
}

std::string JournalLocation::DisplayName() const {
  if (kind == Kind::kSqlite) return path;
  // Appended piece by piece: GCC warns falsely (-Wrestrict) about a + b + c.
  std::string url = "postgresql://";
  if (!user.empty()) {
    url += Encode(user);
    url += '@';
  }
  if (host.find(':') != std::string::npos) {
    url += '[';
    url += host;
    url += ']';
  } else {
    url += Encode(host);
  }
  if (port >= 0) {
    url += ':';
    url += std::to_string(port);
  }
  url += '/';
  url += Encode(database);
  return url;
}

JournalLocation ParseJournalName(const std::string& name) {
  if (name.empty()) throw JournalError("Не задан журнал анализов.", JournalReason::kBadAddress);
  const std::optional<std::string> scheme = SchemeOf(name);
  if (!scheme) {
    JournalLocation location;
    location.path = name;
    return location;
  }
  if (*scheme == "postgresql" || *scheme == "postgres") return ParsePostgres(name);
  // Only the scheme is repeated: the rest could hold a password.
  throw JournalError("Адрес журнала \"" + *scheme +
                         "://…\" не поддерживается: журнал - это файл SQLite или адрес "
                         "postgresql://пользователь@сервер:порт/база (файл с таким именем "
                         "укажите как ./имя).",
                     JournalReason::kBadAddress);
}

}  // namespace vemo
