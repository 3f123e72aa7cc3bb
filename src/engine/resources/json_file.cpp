// The one JSON reader of assets and stroke files. Stricter than a plain parse: a key given
// twice in one object, a number beyond the range of a double, nesting deeper than
// kMaxJsonDepth and anything after the top value are errors, not silent choices or aborts.
#include <fstream>
#include <set>
#include <sstream>

#include "platform/resources.h"

namespace qm::resources {
namespace {

using json = nlohmann::json;

// Builds the document from parse events (iteratively: a deep file cannot overflow the stack)
// and stops at the first problem.
class CheckedBuilder final : public nlohmann::json_sax<json> {
 public:
  json root;
  std::string error;

  bool null() override { return Add(json(nullptr)); }
  bool boolean(bool v) override { return Add(json(v)); }
  bool number_integer(number_integer_t v) override { return Add(json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Add(json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return Add(json(v)); }
  bool string(string_t& v) override { return Add(json(std::move(v))); }
  bool binary(binary_t& v) override { return Add(json::binary(std::move(v))); }

  bool start_object(std::size_t) override { return Open(json::object()); }
  bool end_object() override {
    keys_.pop_back();
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return Open(json::array()); }
  bool end_array() override {
    open_.pop_back();
    return true;
  }
  bool key(string_t& k) override {
    if (!keys_.back().insert(k).second) {
      error = "the key \"" + k + "\" appears twice in one object";
      return false;
    }
    key_ = std::move(k);
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& e) override {
    std::string what = e.what();
    if (e.id == 406) {  // number overflow: nlohmann's text names the number, not the place
      error = "the number " + token + " is out of range";
      overflowAt = position >= token.size() ? position - token.size() : 0;
    } else {
      // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
      auto close = what.find("] ");
      error = close == std::string::npos ? what : what.substr(close + 2);
    }
    return false;
  }

  size_t overflowAt = std::string::npos;  // byte offset of a number out of range

 private:
  bool Add(json v) {
    AddAndGet(std::move(v));
    return true;
  }
  json* AddAndGet(json v) {
    if (open_.empty()) {
      root = std::move(v);
      return &root;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    json& slot = parent[key_];
    slot = std::move(v);
    return &slot;
  }
  bool Open(json empty) {
    if (open_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
      error = "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    const bool isObject = empty.is_object();
    open_.push_back(AddAndGet(std::move(empty)));
    if (isObject) keys_.emplace_back();
    return true;
  }

  std::vector<json*> open_;                  // the arrays and objects being filled, outermost first
  std::vector<std::set<std::string>> keys_;  // one set per open object
  std::string key_;
};

// Line and column (both from 1) of a byte offset, for problems found outside the lexer.
std::string PlaceOf(std::string_view text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error) {
  CheckedBuilder builder;
  bool ok = false;
  try {
    ok = json::sax_parse(text, &builder, json::input_format_t::json, /*strict=*/true);
  } catch (const json::exception& e) {
    builder.error = e.what();
  }
  if (ok) return std::move(builder.root);
  error = builder.error.empty() ? "not valid JSON" : builder.error;
  // The lexer's own messages say where; an overflowing number is placed here.
  if (builder.overflowAt != std::string::npos)
    error = "parse error at " + PlaceOf(text, builder.overflowAt) + ": " + error;
  return std::nullopt;
}

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be opened";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::string problem;
  std::optional<nlohmann::json> parsed = ParseJson(text.str(), problem);
  // Malformed text is "bad JSON"; a well-formed file that breaks a rule says the rule.
  if (!parsed)
    error =
        file.string() + ": " + (problem.starts_with("parse error") ? "bad JSON: " : "") + problem;
  return parsed;
}

}  // namespace qm::resources
