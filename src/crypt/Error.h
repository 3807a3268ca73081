// The one error type of the program: every failure travels as an exception
// carrying the message the user is shown (single-byte Windows-1251 text).
#pragma once

#include <stdexcept>
#include <string>

namespace zlv {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zlv
