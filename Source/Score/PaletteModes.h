// The tool and palette mode bits that the editing context passes to a symbol's IsOperationRealizable (after
// masking its own mode), defined once for every symbol that answers.
#pragma once

namespace nv {

inline constexpr unsigned kInsertMode = 0x10; // a palette command is active
inline constexpr unsigned kDeleteMode = 0x40;
inline constexpr unsigned kSelectMode = 0x100;
inline constexpr unsigned kStemSelectMode = 0x400; // a further selection mode, tested by stems and rests
inline constexpr unsigned kZoomMode = 0x800;
// Two further mode bits of the editing context, with which barlines react as to the insert tool.
inline constexpr unsigned kContextMode1 = 0x1000;
inline constexpr unsigned kContextMode2 = 0x2000;
inline constexpr unsigned kEditShapeMode = 0x8000;
inline constexpr unsigned kHiddenSymbolsMode = 0x10000;
inline constexpr unsigned kArrowMode = 0x100000;
inline constexpr unsigned kHandMode = 0x200000;

} // namespace nv
