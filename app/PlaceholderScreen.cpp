#include "app/PlaceholderScreen.h"

#include "runtime/App.h"

namespace tlw {

PlaceholderScreen::PlaceholderScreen(std::string name)
    : Control(std::move(name))
{
    set_size({ App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    set_pointer_policy(PointerPolicy::IGNORE);
}

void PlaceholderScreen::on_draw(Canvas& canvas)
{
    canvas.fill_rect({ 0, 0, size().x, size().y }, Color::hex(0x1d3557));
    canvas.fill_rect({ 460, 290, 1000, 500 }, Color::hex(0xf1faee));
    canvas.fill_rect({ 480, 310, 960, 460 }, Color::hex(0x457b9d));
}

} // namespace tlw
