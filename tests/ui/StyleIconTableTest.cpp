// The style's pictures the build made of the bars' and windows' buttons: each
// icon draws as the toolkit style's own in either direction at every size,
// scale, mode and state, and a table that differs from the style's in one
// picture is caught.
#include "platform/ui/StyleIconTable_p.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// These lists and the two bounds below are the grid that FirstDifference walks: 4 modes, 2 states,
// 61 sizes and 2 scales, so up to 976 pairs of pixmaps for one icon. Directions stay outside it,
// because a direction is chosen when an icon is made, not when it is drawn.
constexpr Qt::LayoutDirection kDirections[] = {Qt::LeftToRight, Qt::RightToLeft};
constexpr QIcon::Mode kModes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
constexpr QIcon::State kStates[] = {QIcon::Off, QIcon::On};
constexpr int kSmallest = 4; // the bars' smallest arrows are 8 by 5
constexpr int kLargest = 64;

std::string Where(int size, qreal scale, QIcon::Mode mode, QIcon::State state)
{
    // Mode and state print as Qt's enum numbers, in which On is 0 and Off is 1: "mode 1 state 1"
    // means Disabled and Off.
    return "size " + std::to_string(size) + " scale " + std::to_string(scale) + " mode " + std::to_string(mode) +
           " state " + std::to_string(state);
}

// Where `ours` answers otherwise than `theirs` first; empty when nowhere.
std::string FirstDifference(const QIcon& ours, const QIcon& theirs)
{
    for (QIcon::Mode mode : kModes)
        for (QIcon::State state : kStates) {
            // The size lists are compared before any drawing, so a picture filed under another
            // mode or state can show up here even where the icon would fall back on the same
            // pixels.
            if (ours.availableSizes(mode, state) != theirs.availableSizes(mode, state))
                return "available sizes, mode " + std::to_string(mode) + " state " + std::to_string(state);
            for (int size = kSmallest; size <= kLargest; ++size)
                for (qreal scale : {1.0, 2.0}) {
                    const QSize asked(size, size);
                    if (ours.actualSize(asked, mode, state) != theirs.actualSize(asked, mode, state))
                        return "actual size at " + Where(size, scale, mode, state);
                    const QPixmap a = ours.pixmap(asked, scale, mode, state);
                    const QPixmap b = theirs.pixmap(asked, scale, mode, state);
                    // The ratio has its own check because comparing the images does not cover it:
                    // equal pixels with another ratio would draw at another size.
                    if (a.devicePixelRatio() != b.devicePixelRatio() || a.toImage() != b.toImage())
                        return "pixels at " + Where(size, scale, mode, state);
                }
        }
    return {};
}

// Makes a fresh style by the name of the running one, and the caller owns it. The factory gives
// null for a name it does not know, so each test asserts on the result before using it.
std::unique_ptr<QStyle> ToolkitStyle() { return std::unique_ptr<QStyle>(QStyleFactory::create(QApplication::style()->name())); }

// The direction travels in the option; without an option the style would go by the application's
// own layout direction.
QIcon ToolkitIcon(const QStyle& style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
{
    QStyleOption option;
    option.direction = direction;
    return style.standardIcon(which, &option);
}

// The first picture of `which` in right-to-left order in `pictures`.
StyleIconPicture& FirstOf(std::vector<StyleIconPicture>& pictures, QStyle::StandardPixmap which)
{
    for (StyleIconPicture& p : pictures)
        if (p.which == which && p.direction == Qt::RightToLeft)
            return p;
    // ADD_FAILURE does not leave the function, so a reference must still be returned; front()
    // needs `pictures` not to be empty.
    ADD_FAILURE() << "no picture of " << which;
    return pictures.front();
}

// The pixels of `picture`, one of them another colour; kept for the icons made of them.
const uint32_t* WithOnePixelChanged(const StyleIconPicture& picture)
{
    // Growing the outer vector moves the inner ones but leaves their heap buffers in place, so
    // pointers returned by earlier calls stay valid.
    static std::vector<std::vector<uint32_t>> kept;
    const size_t count = size_t(picture.width) * size_t(picture.height);
    std::vector<uint32_t>& pixels = kept.emplace_back(picture.pixels, picture.pixels + count);
    uint32_t& middle = pixels[count / 2];
    // Flipping all colour bits makes the result differ from any start value, and full alpha makes
    // it visible: 0xff102030 becomes 0xffefdfcf, and a transparent 0 becomes 0xffffffff.
    middle = 0xff000000u | (~middle & 0x00ffffffu);
    return pixels.data();
}

} // namespace

TEST(StyleIconTable, IsOfTheStyleTheProgramRunsOnOnly)
{
    const std::unique_ptr<QStyle> toolkit = ToolkitStyle();
    ASSERT_NE(toolkit, nullptr);
    EXPECT_TRUE(StyleIconTable::Made().IsOf(*toolkit)) << QApplication::style()->name().toStdString();
    for (const QString& other : QStyleFactory::keys()) {
        const std::unique_ptr<QStyle> style(QStyleFactory::create(other));
        // Names are compared rather than the factory's key, so a difference in letter case between
        // key and name does not matter.
        if (style->name() != toolkit->name()) {
            EXPECT_FALSE(StyleIconTable::Made().IsOf(*style)) << other.toStdString();
        }
    }
}

TEST(StyleIconTable, IconsDrawAsTheToolkitStylesInBothDirections)
{
    const std::unique_ptr<QStyle> toolkit = ToolkitStyle();
    ASSERT_NE(toolkit, nullptr);
    for (QStyle::StandardPixmap which : kDeferredStylePictures)
        for (Qt::LayoutDirection direction : kDirections) {
            const QIcon ours = StyleIconTable::Made().Icon(which, direction);
            ASSERT_FALSE(ours.isNull()) << which;
            // Comparing with an empty string makes a failure print the first place that differs.
            EXPECT_EQ(FirstDifference(ours, ToolkitIcon(*toolkit, which, direction)), "") << which << " " << direction;
        }
    EXPECT_TRUE(StyleIconTable::Made().Icon(QStyle::SP_TitleBarMenuButton, Qt::LeftToRight).isNull())
        << "not in the table";
}

// Shows that FirstDifference can fail: each break alters one right-to-left picture, and the
// comparison must notice it.
TEST(StyleIconTable, ATableOtherThanTheStylesIsCaught)
{
    const std::unique_ptr<QStyle> toolkit = ToolkitStyle();
    ASSERT_NE(toolkit, nullptr);
    const std::span<const StyleIconPicture> made = StyleIconTable::Made().Pictures();
    // The state and mode breaks count on the first picture found not being On or Active already;
    // otherwise they would change nothing and the test would fail.
    const std::pair<const char*, std::function<void(std::vector<StyleIconPicture>&, QStyle::StandardPixmap)>> kBreaks[] = {
        {"one pixel changed",
         [](auto& pictures, auto which) { FirstOf(pictures, which).pixels = WithOnePixelChanged(FirstOf(pictures, which)); }},
        {"a picture left out",
         [](auto& pictures, auto which) { pictures.erase(pictures.begin() + (&FirstOf(pictures, which) - pictures.data())); }},
        {"a picture under another state", [](auto& pictures, auto which) { FirstOf(pictures, which).state = QIcon::On; }},
        {"a picture under another mode", [](auto& pictures, auto which) { FirstOf(pictures, which).mode = QIcon::Active; }},
    };
    for (const auto& [what, doBreak] : kBreaks)
        for (QStyle::StandardPixmap which : kDeferredStylePictures) {
            // A new copy for each case keeps breaks from adding up. The copied entries still point
            // at the made table's pixels, which is why the pixel break swaps the pointer instead
            // of writing through it.
            std::vector<StyleIconPicture> pictures(made.begin(), made.end());
            doBreak(pictures, which);
            const StyleIconTable broken("broken", pictures);
            EXPECT_NE(FirstDifference(broken.Icon(which, Qt::RightToLeft), ToolkitIcon(*toolkit, which, Qt::RightToLeft)), "")
                << what << ", " << which;
        }
}
