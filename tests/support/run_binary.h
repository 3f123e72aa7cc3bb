#pragma once
// Runs the built game binary (QM_BINARY, defined for the test programs that need it) in a
// child process, with its output captured in files under a test's folder.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace qm::test {

struct BinaryRun {
  int status = -1;  // the exit status; -1 when the child did not exit normally
  std::string out, err;
};

/// The child's environment and anything else it must do before exec.
struct BinaryEnv {
  std::vector<std::pair<std::string, std::string>> set;
  std::vector<std::string> unset;
  /// Runs in the child after the environment is set; it may _exit() to refuse.
  std::function<void()> inChild;
};

inline std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Runs `binary args...`; stdout and stderr go to `dir`/stdout and `dir`/stderr.
inline BinaryRun RunBinaryAt(const std::string& binary, const std::filesystem::path& dir,
                             const std::vector<std::string>& args, const BinaryEnv& env = {}) {
  const std::filesystem::path outFile = dir / "stdout", errFile = dir / "stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    for (const auto& [name, value] : env.set) setenv(name.c_str(), value.c_str(), 1);
    for (const auto& name : env.unset) unsetenv(name.c_str());
    if (env.inChild) env.inChild();
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  BinaryRun r;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    r.status = WEXITSTATUS(status);
  r.out = ReadWholeFile(outFile);
  r.err = ReadWholeFile(errFile);
  return r;
}

#ifdef QM_BINARY
/// Runs the game binary of this build.
inline BinaryRun RunBinary(const std::filesystem::path& dir, const std::vector<std::string>& args,
                           const BinaryEnv& env = {}) {
  return RunBinaryAt(QM_BINARY, dir, args, env);
}
#endif

}  // namespace qm::test
