// Qt's own texts (the standard buttons of message boxes, the file dialog) in the language chosen:
// Qt's Simplified Chinese catalogue is installed for Chinese, and removed for English.
#pragma once
#include "shell/core/language.h"

namespace pelicart {

// False when the catalogue for Chinese is not installed (the texts then stay English).
bool ApplyQtTranslation(Language language);

}  // namespace pelicart
