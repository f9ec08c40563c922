#pragma once

#include <QIcon>

#include "platform/ports/icon_picture.hpp"

namespace vellicord {

// The icon drawn for a picture: the line-up and line-down symbols, or a null
// icon for IconPicture::None.
QIcon PictureIcon(IconPicture picture);

}  // namespace vellicord
