#pragma once
// The one logger of the game and engine. Lines go to stderr (and, when set, a
// capture sink that tests read).
#include <functional>
#include <string>
#include <string_view>

namespace qm::log {

enum class Level { Debug, Info, Warning, Error };

void Write(Level level, std::string_view message);
inline void Debug(std::string_view m) { Write(Level::Debug, m); }
inline void Info(std::string_view m) { Write(Level::Info, m); }
inline void Warning(std::string_view m) { Write(Level::Warning, m); }
inline void Error(std::string_view m) { Write(Level::Error, m); }

/// Lowest level written to stderr; lower lines are dropped (captures still see them).
void SetStderrLevel(Level level);

/// Receives every line written while installed; pass nullptr to remove it.
using Sink = std::function<void(Level, std::string_view)>;
void SetCaptureSink(Sink sink);

}  // namespace qm::log
