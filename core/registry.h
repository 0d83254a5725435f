// Names of the program's variables for the scenario runner and the service
// dump. Every module-level table and window member that a test or a service
// engineer may want to see is registered once, where it is defined, under its
// own name ("BalanceTable", "QXADWb.RunState") with its type and index range.
// The runner's `var`, `set` and `dump` go through this registry only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace dp {

class VarRef {
 public:
  using Ptr = std::variant<int16_t*, int32_t*, float*, double*, std::string*, bool*>;
  VarRef() = default;
  VarRef(Ptr base, int lo, int hi, bool array) : base_(base), lo_(lo), hi_(hi), array_(array) {}

  bool IsArray() const { return array_; }
  int Lo() const { return lo_; }
  int Hi() const { return hi_; }
  const char* TypeName() const;
  bool InRange(int i) const { return array_ ? (i >= lo_ && i <= hi_) : i == 0; }
  bool IsText() const { return std::holds_alternative<std::string*>(base_); }

  // Element i (0 for a scalar) as a number / as text. Text elements give their
  // lenient numeric value as a number.
  double Number(int i) const;
  std::string Text(int i) const;
  // Sets element i from text (numbers parsed strictly; integers are rounded
  // and clamped as the element type requires). False on a bad value.
  bool Set(int i, std::string_view value) const;

 private:
  Ptr base_{};
  int lo_ = 0, hi_ = 0;
  bool array_ = false;
};

class Registry {
 public:
  static Registry& Global();

  // Scalar variable.
  template <class T>
  void Scalar(const std::string& name, T& v) {
    vars_[name] = VarRef(VarRef::Ptr(&v), 0, 0, false);
  }
  // Array whose element lo is at base[0] ... hi at base[hi - lo].
  template <class T>
  void Array(const std::string& name, T* base, int lo, int hi) {
    vars_[name] = VarRef(VarRef::Ptr(base), lo, hi, true);
  }
  template <class T, size_t N>
  void Array(const std::string& name, T (&a)[N], int lo = 0) {
    Array(name, &a[0], lo, lo + static_cast<int>(N) - 1);
  }

  // A scalar or a fixed array, whichever the variable is (member lists).
  template <class T>
  void Add(const std::string& name, T& v) {
    if constexpr (std::is_array_v<T>)
      Array(name, v);
    else
      Scalar(name, v);
  }

  void Remove(const std::string& name) { vars_.erase(name); }
  const VarRef* Find(std::string_view name) const;
  const std::map<std::string, VarRef, std::less<>>& All() const { return vars_; }

 private:
  std::map<std::string, VarRef, std::less<>> vars_;
};

// Registers / removes every member named by a form's member list (an X-macro
// such as QXADWB_MEMBERS) as "PREFIX.name":
//   DP_REGISTER_MEMBERS("QXADWb", QXADWB_MEMBERS);
#define DP_REGISTRY_ADD_(m) dp_registry_.Add(dp_prefix_ + #m, m);
#define DP_REGISTRY_REMOVE_(m) dp_registry_.Remove(dp_prefix_ + #m);
#define DP_REGISTER_MEMBERS(prefix, LIST)                     \
  do {                                                        \
    ::dp::Registry& dp_registry_ = ::dp::Registry::Global();  \
    const std::string dp_prefix_ = std::string(prefix) + "."; \
    LIST(DP_REGISTRY_ADD_)                                    \
  } while (0)
#define DP_UNREGISTER_MEMBERS(prefix, LIST)                   \
  do {                                                        \
    ::dp::Registry& dp_registry_ = ::dp::Registry::Global();  \
    const std::string dp_prefix_ = std::string(prefix) + "."; \
    LIST(DP_REGISTRY_REMOVE_)                                 \
  } while (0)

// Splits "BalanceTable(50)" into name and index; "AxisCount" gives index 0
// and hasIndex false. False on malformed text.
bool ParseVarName(std::string_view text, std::string& name, int& index, bool& hasIndex);

}  // namespace dp
