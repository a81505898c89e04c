# The game's folders as layers, bottom first. A folder's code includes only its own
# folder, the engine and the folders listed before it; each is a static library of its
# own that links the one below it, so an include upward fails the layer check and a call
# upward fails the link. A sub-folder listed here is its own layer, apart from its parent.
set(TV_GAME_LAYERS
  common          # content reading, maps, build kind: no game concepts
  flow/events     # scene variables and the game-event vocabulary
  track/pools     # object pools and what pooled objects promise
  tween
  localization
  audio           # sound manager, the sound library, where the sound switch is kept
  services        # ads, analytics, remote settings
  player          # the craft, its shots and power-ups, its tuning
  progression     # saves, upgrades, scores, social
  track           # segments, cubes, stages, scenery
  quality         # quality tiers and the settings that pick them
  flow            # screens, the navigator, the loader, the command line
  scenes)         # the scenes and every template: all of the above, put together
