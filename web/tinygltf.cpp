// The glTF reader's implementation for the browser build, where no compiled tinygltf library
// exists. It is built without image codecs (TINYGLTF_NO_STB_IMAGE, set for every file of that
// build): the mesh loader never reads images through it.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
