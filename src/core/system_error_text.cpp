#include "core/system_error_text.h"

#include <cerrno>
#include <string>

namespace vemo {

std::string SystemErrorText(int errno_value) {
  switch (errno_value) {
    case EACCES:
    case EPERM:
      return "доступ запрещён";
    case ENOENT:
      return "нет такого файла или папки";
    case ENOTDIR:
      return "часть пути не является папкой";
    case EISDIR:
      return "это папка";
    case EEXIST:
      return "файл уже существует";
    case ENOSPC:
      return "нет места на диске";
    case EDQUOT:
      return "превышена дисковая квота";
    case EROFS:
      return "диск доступен только для чтения";
    case ENAMETOOLONG:
      return "слишком длинное имя";
    case EMFILE:
    case ENFILE:
      return "открыто слишком много файлов";
    case EFBIG:
      return "файл слишком велик";
    case EIO:
      return "ошибка ввода-вывода";
    case EXDEV:
      return "файл нельзя перенести на другой диск";
    case EBUSY:
      return "файл занят";
    default:
      return "системная ошибка " + std::to_string(errno_value);
  }
}

}  // namespace vemo
