// A table drawn with its bounds spelt out: every marked line must be found.
// Comments may name 3,3 mm and 4.5 - 5.0.
const double left = area.left() + 3.6 * t;  // layout constants are no bounds
const char* version = "Версия: 1.0";
const char* format = "%6.2f";
const char* thinner = "Тоньше 3,3 мм";                               // found
constexpr double kBounds[] = {5.0, 4.5, 4.2};                        // found
if (s <= 3.3f) return -1;                                            // found
row("4.5 - 5.0");                                                    // found
outside += QString("; > 6,0 мм: %1").arg(n);                         // found
