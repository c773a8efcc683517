// Run-time binding of a shared library (dlopen / dlsym).
#pragma once

#include <string>

namespace ravolk::platform {

class SharedLibrary {
 public:
  SharedLibrary() = default;
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool open(const std::string& hostPath);  // false: not loadable; see error()
  void close();
  bool isOpen() const { return handle_ != nullptr; }
  void* symbol(const char* name) const;  // nullptr when missing
  const std::string& error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace ravolk::platform
