/*
 * Builds one exception hierarchy in which the arithmetic errors share the EMathError branch and
 * EConvertError stands apart, so a handler can catch by group. Catch by reference: a copy into the
 * base reports "Exception" as its ClassName.
 */
#pragma once

#include <exception>
#include <string>

namespace core {

// Errors carry their message text; the window's shell reports them.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  // The pointer leads into message_ and is valid only while this object lives.
  const char* what() const noexcept override { return message_.c_str(); }
  virtual const char* ClassName() const { return "Exception"; }

 private:
  std::string message_;
};

#define TITRATION_ERROR_CLASS(Name, Base)                    \
  class Name : public Base {                                 \
   public:                                                   \
    using Base::Base;                                        \
    const char* ClassName() const override { return #Name; } \
  };

// A base must be expanded before the classes that name it.
TITRATION_ERROR_CLASS(EConvertError, Exception)
TITRATION_ERROR_CLASS(EExternal, Exception)
TITRATION_ERROR_CLASS(EMathError, EExternal)
TITRATION_ERROR_CLASS(EInvalidOp, EMathError)
TITRATION_ERROR_CLASS(EZeroDivide, EMathError)
TITRATION_ERROR_CLASS(EOverflow, EMathError)
TITRATION_ERROR_CLASS(EUnderflow, EMathError)

#undef TITRATION_ERROR_CLASS

}  // namespace core
