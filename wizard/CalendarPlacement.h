#pragma once
// Where a date field's pop-up calendar goes on the page surface: beside the field's entry part,
// moved left, below, above or to the top where it would leave the surface. Pure; all twips.

namespace CalendarPlacement {

// The entry part of the date field: its left end, top, width and the field's height.
struct Field {
    long x = 0, y = 0, width = 0, height = 0;
};
struct Place {
    long left = 0, top = 0;
};

// The calendar frame's left and top. The calendar shows 180 twips below the frame's top, so the
// frame normally starts 180 twips above the field. Near the surface's right edge it moves under
// the field, with its right edge 60 twips right of the entry part's end (or from the surface's
// left edge when it is wider than the room up to there); when it then reaches
// below the surface it goes above the field or, without room there either, to the surface's top
// left of the entry part. Without room below it moves up to the surface's bottom edge.
Place Calculate(const Field& field, long frameWidth, long frameHeight, long surfaceWidth, long surfaceHeight);

}  // namespace CalendarPlacement
