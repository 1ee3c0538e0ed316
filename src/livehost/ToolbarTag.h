#pragma once

// The live window's toolbar items by their tags: an item's position in the saved toolbar list.
namespace ToolbarTag {

enum Tag { aiFunction = 0, freeze = 1, annotate = 2, screenshot = 3, record = 4, snipping = 5, focus = 6,
           splitscreen = 7, rotate = 8 };

// The tag of a tool that has no toolbar item of its own.
inline constexpr int kNoToolbarItem = -1;

} // namespace ToolbarTag
