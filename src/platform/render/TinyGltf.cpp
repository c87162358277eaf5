// The model library's own code, built into the game: a shared copy of it cost every run a
// library load at start, whether or not a model was ever read.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
