// The scheme itself spells the bounds.
constexpr int kLowerTenths[] = {50, 45, 42, 40, 38, 36, 33};
const char* thinner = "≤ 3,3";
