#pragma once

#include <string>

#include "cli/field_texts.h"
#include "core/content_window.h"

namespace cli {

// The window as the calculation sees it, held in memory: the four texts go
// in, the result field's text comes out. Starts like the real window, with an
// empty result field.
class FieldWindow final : public core::ContentWindow {
 public:
  explicit FieldWindow(const FieldTexts& texts) : texts_(texts) {}

  std::string ElementText() const override { return std::string(texts_.element); }
  std::string VolumeXText() const override { return std::string(texts_.vx); }
  std::string VolumeEdtaText() const override { return std::string(texts_.edta); }
  std::string SampleMassText() const override { return std::string(texts_.mass); }

  // The command line prints no heading: it only repeats the element text.
  void SetHeading(const std::string&) override {}
  void SetResultText(const std::string& text) override { result_ = text; }
  // A close request comes with the result text "Error", which already decides
  // what is printed and the exit status; one calculation ends anyway.
  void CloseMainWindow() override {}

  const std::string& ResultText() const { return result_; }

 private:
  FieldTexts texts_;
  std::string result_;
};

}  // namespace cli
