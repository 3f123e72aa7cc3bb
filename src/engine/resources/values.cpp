// Readers of the plain field value types. Each records "expected ..., got ..." on a mismatch.
#include <cmath>
#include <limits>

#include "platform/resources.h"

namespace qm::detail {
namespace {

// Returns false in every case, so a reader can record the error and leave in one statement.
bool Mismatch(const nlohmann::json& v, FieldReader& r, const char* expected) {
  r.Error(std::string("expected ") + expected + ", got " + Describe(v));
  return false;
}

// kOutOfRange is kept apart from kWrong so that the callers can name the permitted range instead
// of the expected form.
enum class Shape { kOk, kWrong, kOutOfRange };

// [x, y] or [x, y, z] of numbers, each within +-limit.
Shape ReadNumbers(const nlohmann::json& v, size_t minCount, size_t maxCount, float* out,
                  float limit) {
  // `out` needs room for maxCount floats. Only as many as the array holds are written, so the
  // caller's preset values remain for omitted ones.
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return Shape::kWrong;
  // All types are checked before any range, so an array with both a huge number and a string is
  // reported as the wrong form.
  for (size_t i = 0; i < v.size(); ++i)
    if (!v[i].is_number()) return Shape::kWrong;
  for (size_t i = 0; i < v.size(); ++i) {
    const double d = v[i].get<double>();
    // Written as a negated <= so that NaN, for which every comparison is false, is refused too.
    if (!(std::fabs(d) <= limit)) return Shape::kOutOfRange;
    out[i] = static_cast<float>(d);
  }
  return Shape::kOk;
}

// Turns the result of ReadNumbers into an error message. On failure `out` may be partly filled, so
// callers pass a local array and copy it only on success.
bool ReadVector(const nlohmann::json& v, size_t minCount, size_t maxCount, float* out,
                FieldReader& r, const char* expected) {
  switch (ReadNumbers(v, minCount, maxCount, out, resources::kMaxCoordinate)) {
    case Shape::kOk:
      return true;
    case Shape::kOutOfRange:
      r.Error("coordinates run from -" +
              std::to_string(static_cast<int>(resources::kMaxCoordinate)) + " to " +
              std::to_string(static_cast<int>(resources::kMaxCoordinate)) + ", got " + Describe(v));
      return false;
    case Shape::kWrong:
      break;
  }
  return Mismatch(v, r, expected);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Keeps error messages short: text over 40 bytes is cut to 37 plus "...", which makes 40 again.
std::string Describe(const nlohmann::json& v) {
  constexpr size_t kMax = 40;
  std::string text = v.dump();
  if (text.size() > kMax) text = text.substr(0, kMax - 3) + "...";
  return text;
}

bool ReadValue(const nlohmann::json& v, bool& out, FieldReader& r) {
  if (!v.is_boolean()) return Mismatch(v, r, "true or false");
  out = v.get<bool>();
  return true;
}

bool ReadValue(const nlohmann::json& v, int64_t& out, FieldReader& r) {
  // Must come before the is_number_integer test, which is true for unsigned values as well. There,
  // a value above the int64 maximum would be converted without the range check.
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      r.Error("the integer " + v.dump() + " is out of range");
      return false;
    }
    out = static_cast<int64_t>(u);
    return true;
  }
  if (v.is_number_integer()) {
    out = v.get<int64_t>();
    return true;
  }
  // Writers that print every number with a fraction ("3.0") still give integers.
  if (v.is_number_float()) {
    double d = v.get<double>();
    // 3.0 is read as 3, while 2.5 falls through to the mismatch. The bound lies a little below
    // 2^63 (about 9.22e18), so the cast cannot overflow.
    if (std::trunc(d) == d && std::fabs(d) < 9.0e18) {
      out = static_cast<int64_t>(d);
      return true;
    }
  }
  return Mismatch(v, r, "an integer");
}

bool ReadValue(const nlohmann::json& v, double& out, FieldReader& r) {
  if (!v.is_number()) return Mismatch(v, r, "a number");
  out = v.get<double>();
  return true;
}

bool ReadValue(const nlohmann::json& v, float& out, FieldReader& r) {
  double d = 0;
  if (!ReadValue(v, d, r)) return false;
  // Checked before the cast, because converting a double beyond the float range is undefined. 1e39
  // is refused, as the largest float is about 3.4e38.
  if (std::fabs(d) > std::numeric_limits<float>::max()) {
    r.Error("the number " + v.dump() + " is too large");
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool ReadValue(const nlohmann::json& v, std::string& out, FieldReader& r) {
  if (!v.is_string()) return Mismatch(v, r, "a string");
  out = v.get<std::string>();
  return true;
}

bool ReadValue(const nlohmann::json& v, Vec2& out, FieldReader& r) {
  float n[2];
  if (!ReadVector(v, 2, 2, n, r, "[x, y]")) return false;
  out = {n[0], n[1]};
  return true;
}

bool ReadValue(const nlohmann::json& v, Vec3& out, FieldReader& r) {
  // The zeros matter for z, which keeps its 0 when only [x, y] is given.
  float n[3] = {0, 0, 0};
  if (!ReadVector(v, 2, 3, n, r, "[x, y] or [x, y, z]")) return false;
  out = {n[0], n[1], n[2]};
  return true;
}

bool ReadValue(const nlohmann::json& v, Color& out, FieldReader& r) {
  constexpr const char* kExpected = "a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]";
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // The two lengths also guard the loop below: 6 or 8 digits after the '#' always form whole
    // pairs, so s[i + 1] stays inside the string.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return Mismatch(v, r, kExpected);
    // Alpha keeps its 1 (opaque) when the string has only six digits.
    float channel[4] = {1, 1, 1, 1};
    for (size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
      int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
      if (hi < 0 || lo < 0) return Mismatch(v, r, kExpected);
      // Two hex digits make 0 to 255, scaled to 0 to 1: "80" is 8 * 16 + 0 = 128, about 0.502.
      channel[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channel[0], channel[1], channel[2], channel[3]};
    return true;
  }
  float n[4] = {1, 1, 1, 1};
  switch (ReadNumbers(v, 3, 4, n, 1)) {
    case Shape::kOk:
      break;
    case Shape::kWrong:
      return Mismatch(v, r, kExpected);
    case Shape::kOutOfRange:
      r.Error("colour channels run from 0 to 1, got " + Describe(v));
      return false;
  }
  // The limit given to ReadNumbers works on the absolute value, so -0.5 gets through it and has to
  // be caught here. An omitted alpha is 1 and passes.
  for (float c : n)
    if (c < 0) {
      r.Error("colour channels run from 0 to 1, got " + Describe(v));
      return false;
    }
  out = {n[0], n[1], n[2], n[3]};
  return true;
}

}  // namespace qm::detail
