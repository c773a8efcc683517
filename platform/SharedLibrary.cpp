#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace ravolk::platform {

SharedLibrary::~SharedLibrary() { close(); }

bool SharedLibrary::open(const std::string& hostPath) {
  close();
  error_.clear();
  // A bare name would make dlopen search the library path; the caller means
  // this very file.
  const std::string path = hostPath.find('/') == std::string::npos ? "./" + hostPath : hostPath;
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* message = ::dlerror();
    error_ = message ? message : "cannot load " + hostPath;
    return false;
  }
  return true;
}

void SharedLibrary::close() {
  if (handle_) ::dlclose(handle_);
  handle_ = nullptr;
}

void* SharedLibrary::symbol(const char* name) const {
  if (!handle_) return nullptr;
  ::dlerror();
  return ::dlsym(handle_, name);
}

}  // namespace ravolk::platform
