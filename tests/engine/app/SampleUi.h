#pragma once

// A small game-like UI (score text, a progress bar, a countdown ring, a GUI veil), built in
// a unit of its own so that tests of the render system can use it without the UI headers.
namespace engine::apptest {

void BuildSampleUi();
// Changes the texts and fills as a game would each frame.
void AnimateSampleUi(int frame);

}  // namespace engine::apptest
