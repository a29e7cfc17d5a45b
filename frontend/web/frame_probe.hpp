#pragma once
// What the page's benchmarks (bench/web/) read off its frames: a performance mark at the first
// shown frame, and, only once a bench asks for them, the times of the frames' update and drawing.
// Off, a frame costs one flag test at each end.

namespace emberpath::frontend {

// Marks "emberpath-first-frame" on the page's performance timeline at the first frame shown (one
// drawn aside while a picture or face loads is not).
void MarkFirstShownFrame();

// Around a frame's update and drawing: records its milliseconds while a bench is sampling.
void BeginFrameTiming();
void EndFrameTiming();

}  // namespace emberpath::frontend
