#pragma once
// The board objects of the panel window: made on the window thread at window creation, after
// the rendering resources, and destroyed there when the thread ends.
class ZT4_AUX_WIN;

void CreateBoardObjects(ZT4_AUX_WIN& panel, void* hwnd);
void DestroyBoardObjects(ZT4_AUX_WIN& panel);
