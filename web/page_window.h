#pragma once

#include <optional>
#include <string>

#include "core/content_window.h"

namespace web {

// The page's controls as the calculation sees them for one press: the four
// texts go in; the heading, the result text (when the calculation sets one)
// and a close request come out for the page to show.
class PageWindow final : public core::ContentWindow {
 public:
  PageWindow(std::string element, std::string mass, std::string edta, std::string vx)
      : element_(std::move(element)),
        mass_(std::move(mass)),
        edta_(std::move(edta)),
        vx_(std::move(vx)) {}

  std::string ElementText() const override { return element_; }
  std::string VolumeXText() const override { return vx_; }
  std::string VolumeEdtaText() const override { return edta_; }
  std::string SampleMassText() const override { return mass_; }
  void SetHeading(const std::string& caption) override { heading_ = caption; }
  void SetResultText(const std::string& text) override { result_ = text; }
  void CloseMainWindow() override { close_requested_ = true; }

  const std::string& Heading() const { return heading_; }
  // Nothing when the result field keeps its text (a content of 100 % or more).
  const std::optional<std::string>& Result() const { return result_; }
  bool CloseRequested() const { return close_requested_; }

 private:
  std::string element_, mass_, edta_, vx_;
  std::string heading_;
  std::optional<std::string> result_;
  bool close_requested_ = false;
};

}  // namespace web
