#pragma once
// Errors in content: which file, where in it (a JSON pointer), what was expected, what was found.
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using json = nlohmann::json;

struct ContentError {
  std::string file;
  std::string pointer;
  std::string expected;
  std::string found;
  // A warning is listed by the content checker but does not fail it: content that loads and
  // plays, but likely not as its designer meant.
  bool warning = false;
  // "file: /pointer: expected ..., found ... (line L, column C)", the place read from the file.
  std::string Message() const;
};

// Thrown when content that the game needs cannot be loaded; holds every error found.
class ContentException : public std::runtime_error {
 public:
  explicit ContentException(std::vector<ContentError> errors);
  const std::vector<ContentError>& errors() const { return errors_; }

 private:
  std::vector<ContentError> errors_;
};

// A short description of a JSON value for "found ..." in messages.
std::string DescribeJson(const json& value);

// The text of an object's member, or "" when the value is not an object, the member is missing
// or it is not a text: for looking things up in content that has not been checked yet.
const std::string& TextMember(const json& value, const char* key);

// Where the content lives; the app sets it from --content, tests from their data folder.
class Content {
 public:
  static const std::string& Root();
  static void SetRoot(std::string root);
  // Root joined with a content-relative path.
  static std::string FullPath(const std::string& relative);
};

}  // namespace engine
