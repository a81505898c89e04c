#pragma once

namespace tessvane::progression {
class SaveProblemNotice;
}

namespace tessvane::scenes {

// The banner that says the progress is not being saved: on a canvas of its own above the
// screens (under a rewarded video), kept across loads. Made once per process; later
// calls return the same one.
progression::SaveProblemNotice& SaveProblemNoticeObject();

}  // namespace tessvane::scenes
