// The variable registry: typed access to registered tables by name.
#include <charconv>
#include <cmath>
#include <limits>

#include "core/format.h"
#include "core/registry.h"
#include "core/val.h"

namespace dp {

namespace {

// Accepts a number only if it fills the text apart from blanks and tabs at the ends, so "12x"
// fails where a lenient reader would stop at the x. The leading '+' is removed by hand because
// std::from_chars does not accept one.
bool StrictNumber(std::string_view s, double& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The program's own whole-number rounding (halves to even, clamped).
template <class I>
I ClampRound(double x) {
  if constexpr (std::is_same_v<I, int16_t>)
    return CInt(x);
  else
    return CLng(x);
}

}  // namespace

const char* VarRef::TypeName() const {
  // The cases follow the order of the alternatives in VarRef::Ptr; a change there must be repeated
  // here.
  switch (base_.index()) {
    case 0: return "int16";
    case 1: return "int32";
    case 2: return "single";
    case 3: return "double";
    case 4: return "text";
    default: return "bool";
  }
}

// Element lo_ sits at base_[0], so with lo_ = 1 element 5 is read from base_[4]. Neither this nor
// Text checks the index; callers must ask InRange first.
double VarRef::Number(int i) const {
  int k = i - lo_;
  return std::visit(
      [k](auto* p) -> double {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, std::string>)
          return Val(p[k]);
        else
          return static_cast<double>(p[k]);
      },
      base_);
}

std::string VarRef::Text(int i) const {
  int k = i - lo_;
  return std::visit(
      [k](auto* p) -> std::string {
        using T = std::remove_pointer_t<decltype(p)>;
        // Single and double take separate overloads, so a float 0.1 shows as "0.1" and not with
        // the extra digits it would gain as a double.
        if constexpr (std::is_same_v<T, std::string>)
          return p[k];
        else if constexpr (std::is_same_v<T, float>)
          return ShortestText(p[k]);
        else if constexpr (std::is_same_v<T, double>)
          return ShortestText(p[k]);
        else if constexpr (std::is_same_v<T, bool>)
          return p[k] ? "1" : "0";
        else
          return std::to_string(p[k]);
      },
      base_);
}

// Const because only the registered variable changes, not the reference to it. A false result
// leaves the variable as it was.
bool VarRef::Set(int i, std::string_view value) const {
  if (!InRange(i)) return false;
  int k = i - lo_;
  return std::visit(
      [k, value](auto* p) -> bool {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, std::string>) {
          p[k] = std::string(value);
          return true;
        } else {
          double x;
          if (!StrictNumber(value, x)) return false;
          if constexpr (std::is_same_v<T, float>)
            p[k] = static_cast<float>(x);
          else if constexpr (std::is_same_v<T, double>)
            p[k] = x;
          else if constexpr (std::is_same_v<T, bool>)
            p[k] = x != 0;
          else
            p[k] = ClampRound<T>(x);
          return true;
        }
      },
      base_);
}

Registry& Registry::Global() {
  // Never destroyed: windows that live until the end of the process (the
  // main window) remove their members on the way out, after every
  // function-local static made later than them is gone.
  static Registry* r = new Registry;
  return *r;
}

// The map's transparent comparison lets a string_view be looked up without building a string. The
// pointer stays valid until that name is removed; registering the name again overwrites the entry
// in place.
const VarRef* Registry::Find(std::string_view name) const {
  auto it = vars_.find(name);
  return it == vars_.end() ? nullptr : &it->second;
}

bool ParseVarName(std::string_view text, std::string& name, int& index, bool& hasIndex) {
  auto open = text.find('(');
  hasIndex = open != std::string_view::npos;
  // Index 0 is the one index InRange accepts for a scalar, so a plain name can be used directly.
  index = 0;
  if (!hasIndex) {
    name = std::string(text);
    return !name.empty() && name.find(')') == std::string::npos;
  }
  // An opening bracket was found, so text is not empty here. Requiring ')' at the end also rejects
  // "A(", whose length would make the subtraction below wrap around.
  if (text.back() != ')' || open == 0) return false;
  name = std::string(text.substr(0, open));
  // For "BalanceTable(50)" open is 12 and the size 16, so two characters from position 13 are
  // taken: "50". Empty brackets leave nothing to parse and fail; a negative index parses, its
  // range being a matter for InRange.
  std::string_view num = text.substr(open + 1, text.size() - open - 2);
  auto r = std::from_chars(num.data(), num.data() + num.size(), index);
  return r.ec == std::errc() && r.ptr == num.data() + num.size();
}

}  // namespace dp
