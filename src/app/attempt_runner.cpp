#include "app/attempt_runner.h"

#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"

namespace qm {
namespace {

// A result as it travels from a worker to the caller through shared memory.
struct SharedResult {
  std::atomic<int> state;  // 0 not played, 1 taken by a worker, 2 done
  int outcome;             // index into kOutcomes
  double seconds;
  int points;
  float carX, carY;
  int carAlive;
};

constexpr const char* kOutcomes[] = {"win", "lose", "timeout", "idle", "still", "crash"};
constexpr int kCrash = 5;

int OutcomeCode(const std::string& outcome) {
  for (int i = 0; i < kCrash; ++i)
    if (outcome == kOutcomes[i]) return i;
  return kCrash;
}

// The header of the shared memory; one SharedResult per attempt follows it. (Not a trailing
// one-element array indexed past its end: that is undefined behaviour, and the sanitizer's
// strict bounds check says so.)
struct SharedBlock {
  std::atomic<size_t> next;  // the next attempt a worker takes
  std::atomic<size_t> done;
  SharedResult* results() { return reinterpret_cast<SharedResult*>(this + 1); }
};
static_assert(sizeof(SharedBlock) % alignof(SharedResult) == 0);

AttemptSummary FromShared(const SharedResult& r) {
  AttemptSummary s;
  if (r.state.load() != 2) {
    s.outcome = "crash";
    return s;
  }
  s.outcome = kOutcomes[r.outcome];
  s.seconds = r.seconds;
  s.points = r.points;
  s.carPosition = {r.carX, r.carY};
  s.carAlive = r.carAlive != 0;
  return s;
}

void Store(SharedResult& r, const AttemptSummary& s) {
  r.outcome = OutcomeCode(s.outcome);
  r.seconds = s.seconds;
  r.points = s.points;
  r.carX = s.carPosition.x;
  r.carY = s.carPosition.y;
  r.carAlive = s.carAlive ? 1 : 0;
  r.state.store(2);
}

// Takes attempts one at a time until none is left, so a long attempt never holds up others.
void Work(SharedBlock& block, const std::vector<Attempt>& attempts) {
  for (;;) {
    const size_t i = block.next.fetch_add(1);
    if (i >= attempts.size()) return;
    block.results()[i].state.store(1);
    Store(block.results()[i], PlayAttempt(attempts[i]));
    block.done.fetch_add(1);
  }
}

// A data folder for one session, in memory when the system offers it: a session's store
// commits every write, and on a disk those syncs cost more than the play itself.
class ScratchDir {
 public:
  ScratchDir() {
    static std::atomic<int> counter{0};
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec) || access(base.c_str(), W_OK) != 0)
      base = std::filesystem::temp_directory_path(ec);
    path_ =
        base / ("quillmarsh-attempt-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_, ec);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Where every body of the scene is.
std::vector<Vec2> BodyPositions() {
  std::vector<Vec2> out;
  for (GameObject* o : AllObjects())
    if (Rigidbody* body = o->GetComponent<Rigidbody>()) out.push_back(body->position());
  return out;
}

bool SamePlaces(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Distance(a[i], b[i]) > 0.02f) return false;
  return true;
}

constexpr double kLookEvery = 0.5;

AttemptSummary Summary(const AttemptResult& r) {
  return {r.outcome, r.seconds, r.points, r.carPosition, r.carAlive};
}

// Plays to the outcome, but stops once nothing has moved for kStillSeconds (looked at
// every half second of game time).
AttemptSummary PlayUntilStill(LevelSession& session, const Attempt& attempt) {
  std::vector<Vec2> before;
  double stillFor = 0, nextLook = -1;
  auto giveUp = [&] {
    if (nextLook < 0) {  // the first frame of the level
      before = BodyPositions();
      nextLook = time::Now() + kLookEvery;
      return false;
    }
    if (time::Now() < nextLook) return false;
    nextLook += kLookEvery;
    std::vector<Vec2> now = BodyPositions();
    stillFor = SamePlaces(before, now) ? stillFor + kLookEvery : 0;
    before = std::move(now);
    return stillFor >= kStillSeconds - 1e-9;
  };
  return Summary(session.Play(attempt.stroke, attempt.maxSeconds, giveUp));
}

}  // namespace

AttemptSummary PlayAttempt(const Attempt& attempt) {
  ScratchDir data;
  LevelSession session(attempt.level, data.path());
  if (attempt.stopWhenStill) return PlayUntilStill(session, attempt);
  return Summary(session.Play(attempt.stroke, attempt.maxSeconds));
}

int DefaultJobs() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<AttemptSummary> RunAttempts(const std::vector<Attempt>& attempts, int jobs,
                                        const ProgressFn& progress) {
  std::vector<AttemptSummary> out;
  out.reserve(attempts.size());
  const size_t total = attempts.size();
  jobs = std::max(1, std::min<int>(jobs, static_cast<int>(total)));
  if (jobs <= 1) {
    for (size_t i = 0; i < total; ++i) {
      out.push_back(PlayAttempt(attempts[i]));
      if (progress) progress(i + 1, total);
    }
    return out;
  }
  // The workers are forked copies of this process: they see the attempts as they are now and
  // write their results into memory shared with this process.
  const size_t bytes = sizeof(SharedBlock) + sizeof(SharedResult) * total;
  void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) {
    log::Warning(std::string("cannot share memory with worker processes (") + std::strerror(errno) +
                 "); playing the attempts one after another");
    return RunAttempts(attempts, 1, progress);
  }
  std::memset(mem, 0, bytes);
  auto& block = *static_cast<SharedBlock*>(mem);
  std::vector<pid_t> workers;
  for (int j = 0; j < jobs; ++j) {
    const pid_t pid = fork();
    if (pid == 0) {
      Work(block, attempts);
      _exit(0);
    }
    if (pid < 0) {
      log::Warning(std::string("cannot start a worker process: ") + std::strerror(errno));
      break;
    }
    workers.push_back(pid);
  }
  if (workers.empty()) Work(block, attempts);
  size_t running = workers.size();
  while (running > 0) {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid > 0) {
      --running;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        log::Error("a worker process of the attempt runner died (status " + std::to_string(status) +
                   "); its attempt is reported as a crash");
      continue;
    }
    if (pid < 0 && errno != EINTR) break;
    if (progress) progress(block.done.load(), total);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // If every worker died, the attempts nobody took are played here.
  if (block.next.load() < total) Work(block, attempts);
  for (size_t i = 0; i < total; ++i) out.push_back(FromShared(block.results()[i]));
  if (progress) progress(total, total);
  munmap(mem, bytes);
  return out;
}

}  // namespace qm
