#include <fontconfig/fontconfig.h>

#include "ui/platform/font_configuration.h"

namespace ui {

namespace {

bool HasCacheDirectory(FcConfig* config) {
  FcStrList* directories = FcConfigGetCacheDirs(config);
  const bool any = directories != nullptr && FcStrListNext(directories) != nullptr;
  FcStrListDone(directories);
  return any;
}

}  // namespace

void LoadFontConfiguration() {
  FcConfig* config = FcConfigCreate();
  if (config == nullptr) return;
  // A configuration that fails to load, or names no cache directory, is left
  // to fontconfig's own start-up, which has fallbacks for both.
  if (FcConfigParseAndLoad(config, nullptr, FcTrue) && HasCacheDirectory(config) &&
      FcConfigBuildFonts(config)) {
    FcConfigSetCurrent(config);
  }
  // Becoming current takes fontconfig's own reference, so ours goes either
  // way; fontconfig releases the current configuration when it shuts down.
  FcConfigDestroy(config);
}

}  // namespace ui
