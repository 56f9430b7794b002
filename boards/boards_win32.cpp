#include "boards/boards.h"

void CreateBoardObjects(ZT4_AUX_WIN&, void*) {}
void DestroyBoardObjects(ZT4_AUX_WIN&) {}
