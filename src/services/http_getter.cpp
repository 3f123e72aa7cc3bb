/*
 * Loads the HTTP module on first use and hands out getters made by it. The outcome of that one
 * attempt, entry point or error text, is kept for the whole process, so a failure is not retried.
 */
#include "services/http_getter.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <vector>

namespace qm::services {
namespace {

constexpr const char* kModuleName = "libqm_http.so";

struct Module {
  std::once_flag opened;
  HttpGetter* (*make)() = nullptr;
  std::string error;
};

Module& TheModule() {
  static Module module;
  return module;
}

// Beside the program first, then where the build put it.
std::vector<std::string> Candidates() {
  std::vector<std::string> out;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) out.push_back((exe.parent_path() / kModuleName).string());
#ifdef QM_HTTP_MODULE
  out.push_back(QM_HTTP_MODULE);
#endif
  return out;
}

}  // namespace

std::unique_ptr<HttpGetter> MakeHttpGetter(std::string* why) {
  Module& module = TheModule();
  // Callers on other threads wait here until the first attempt ends, then read its result.
  std::call_once(module.opened, [&] {
    std::string errors;
    for (const std::string& path : Candidates()) {
      std::error_code ec;
      // Skipped paths add nothing to errors, which is how the message below knows to say "not
      // found".
      if (!std::filesystem::exists(path, ec)) continue;
      // The handle is never closed, because the entry point and every getter run code inside the
      // module.
      void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        const char* e = dlerror();
        errors += path + ": " + (e ? e : "cannot be opened") + "; ";
        continue;
      }
      module.make = reinterpret_cast<HttpGetter* (*)()>(dlsym(handle, "qm_new_http_getter"));
      if (module.make) return;
      errors += path + ": has no qm_new_http_getter; ";
    }
    module.error = "the HTTP module " + std::string(kModuleName) + " cannot be opened (" +
                   (errors.empty() ? "not found beside the program" : errors) + ")";
  });
  if (!module.make) {
    if (why) *why = module.error;
    return nullptr;
  }
  return std::unique_ptr<HttpGetter>(module.make());
}

}  // namespace qm::services
