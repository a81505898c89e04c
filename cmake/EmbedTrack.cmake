# cmake -DTRACK_DIR=<content/track> -DOUTPUT=<file.cpp> -P EmbedTrack.cmake
# Writes the definition of scenes::BuiltInTrack(): the track files as they are now, each
# a raw string, so the program keeps a track that loads whatever happens to the files.
foreach(var TRACK_DIR OUTPUT)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

set(delimiter "tvtrack")
set(body "")
foreach(name spawners segments stages cube)
  file(READ "${TRACK_DIR}/${name}.json" text)
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${TRACK_DIR}/${name}.json holds )${delimiter}\", which ends the literal")
  endif()
  string(APPEND body "    texts.${name} = R\"${delimiter}(${text})${delimiter}\";\n")
endforeach()

file(WRITE "${OUTPUT}.new" "// Made by cmake/EmbedTrack.cmake from content/track: edit those files, not this one.
#include \"src/scenes/BuiltInTrack.h\"

namespace tessvane::scenes {

TrackAssets::Texts BuiltInTrack() {
    TrackAssets::Texts texts;
${body}    return texts;
}

}  // namespace tessvane::scenes
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
