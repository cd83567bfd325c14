// quibo-render-icons FOLDER: for every NAME.svg in FOLDER writes NAME@2x.png and
// NAME@3x.png, the icon at its own size in points drawn at scales 2 and 3 exactly as the
// app would draw the SVG. Screens at those scales then load the pictures; any other
// scale still draws the SVG. Exit status 1 when an icon cannot be drawn or written.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"

namespace {

constexpr int kScales[] = {2, 3};

bool renderIcon(const std::filesystem::path& svg) {
  for (int scale : kScales) {
    auto image = kit::renderSvgAtItsSize(svg.string(), scale);
    if (!image) return false;
    const auto png =
        svg.parent_path() / (svg.stem().string() + "@" + std::to_string(scale) + "x.png");
    if (auto error = image->writePng(png)) {
      std::cerr << *error << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: quibo-render-icons FOLDER\n";
    return 2;
  }
  std::vector<std::filesystem::path> icons;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (entry.path().extension() == ".svg") icons.push_back(entry.path());
  }
  std::sort(icons.begin(), icons.end());
  int failures = 0;
  for (const auto& icon : icons) {
    if (!renderIcon(icon)) {
      std::cerr << "cannot render " << icon.string() << "\n";
      ++failures;
    }
  }
  std::cout << "rendered " << icons.size() - static_cast<std::size_t>(failures) << " of "
            << icons.size() << " icons at @2x and @3x in " << argv[1] << "\n";
  return failures == 0 ? 0 : 1;
}
