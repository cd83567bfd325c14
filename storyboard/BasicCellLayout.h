#pragma once
// The prototype of QBCellBasic as the scenes lay it out: an icon of `iconSide` points, a
// 17-point title and a 15-point grey subtitle, outlets wired and the cell awake.

#include <memory>
#include <string>

#include "shell/QBCellBasic.h"

namespace BasicCellLayout {

std::shared_ptr<QBCellBasic> makeCell(double iconSide, const std::string& title = "");

}  // namespace BasicCellLayout
