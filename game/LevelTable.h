// The level table of the hidden-object search, in design coordinates of the
// 1024 x 768 layout. Object k of level n is "level_<n>_big_obj_<k>.png" and
// its panel icon is "level_<n>_small_obj_<k>.png". The asset generator reads
// the two tables below, so keep one row per line in this exact form.
#pragma once

namespace levels {

struct DesignPoint {
    float x;
    float y;
};

inline constexpr int kLevelCount = 10;
inline constexpr int kObjectCount = 10;

// The tables keep one row a line: the asset generator reads them so.
// clang-format off
// kObjectPositions[n - 1][k - 1] is object k of level n.
inline constexpr DesignPoint kObjectPositions[kLevelCount][kObjectCount] = {
    /* 1 */ {{502, 352}, {470, 254}, {246, 305}, {200, 133}, {180, 208}, {577, 234}, {916, 391}, {398, 174}, {405, 441}, {724, 291}},
    /* 2 */ {{202, 354}, {600, 365}, {402, 275}, {750, 340}, {68, 302}, {800, 182}, {907, 323}, {834, 406}, {510, 315}, {171, 472}},
    /* 3 */ {{771, 429}, {599, 428}, {494, 291}, {771, 471}, {33, 428}, {642, 540}, {768, 377}, {460, 510}, {158, 490}, {296, 232}},
    /* 4 */ {{864, 364}, {516, 210}, {626, 516}, {984, 323}, {758, 250}, {722, 324}, {670, 156}, {296, 230}, {605, 170}, {555, 305}},
    /* 5 */ {{746, 410}, {510, 358}, {335, 270}, {560, 495}, {235, 435}, {985, 250}, {150, 273}, {263, 509}, {730, 257}, {840, 350}},
    /* 6 */ {{728, 233}, {92, 249}, {366, 328}, {282, 222}, {766, 218}, {640, 203}, {274, 364}, {301, 415}, {972, 316}, {193, 320}},
    /* 7 */ {{981, 256}, {744, 318}, {977, 291}, {890, 240}, {882, 181}, {824, 198}, {124, 574}, {420, 320}, {40, 724}, {115, 724}},
    /* 8 */ {{734, 368}, {542, 316}, {381, 157}, {622, 292}, {823, 197}, {542, 174}, {738, 464}, {906, 180}, {446, 360}, {277, 451}},
    /* 9 */ {{416, 322}, {490, 387}, {827, 328}, {980, 610}, {910, 230}, {422, 199}, {828, 231}, {647, 163}, {982, 283}, {171, 189}},
    /* 10 */ {{701, 224}, {942, 420}, {560, 370}, {732, 371}, {957, 355}, {120, 322}, {962, 194}, {591, 227}, {44, 593}, {651, 365}},
};

// The panel icons stand at the same places in every level.
inline constexpr DesignPoint kIconPositions[kObjectCount] = {
    {40, 724}, {115, 724}, {190, 724}, {265, 724}, {335, 724}, {410, 724}, {485, 724}, {560, 724}, {630, 724}, {705, 724},
};

// clang-format on

} // namespace levels
