#pragma once

#include <string>

namespace core {

// The window operations the content calculation needs, and no others.
// Texts are UTF-8, read whole as the controls show them.
class ContentWindow {
 public:
  virtual ~ContentWindow() = default;
  virtual std::string ElementText() const = 0;              // ComboBox1
  virtual std::string VolumeXText() const = 0;              // Edit3
  virtual std::string VolumeEdtaText() const = 0;           // Edit2
  virtual std::string SampleMassText() const = 0;           // Edit1
  virtual void SetHeading(const std::string& caption) = 0;  // Label5
  virtual void SetResultText(const std::string& text) = 0;  // Edit4
  virtual void CloseMainWindow() = 0;                       // returns at once; the close follows
};

}  // namespace core
