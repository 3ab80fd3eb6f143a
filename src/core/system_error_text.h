#pragma once

#include <string>

namespace vemo {

/// The reason behind a failed file operation, in Russian, for the end of a
/// message ("Не удалось создать файл \"F\": доступ запрещён."). The C
/// library's texts follow the system's language, which on a laboratory
/// machine is often English; the common reasons are named here, any other
/// by its number.
std::string SystemErrorText(int errno_value);

}  // namespace vemo
