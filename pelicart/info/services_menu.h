// The information services menu of the main window: expert articles, stock selection, the
// online question and the asker's questions. Each opens its window beside the workspace (one of
// each kind; choosing it again brings it forward), so the user can go on working meanwhile. A
// stock chosen in the selection is shown in the single-stock layout of the frame.
#pragma once

class QMenuBar;

namespace pelicart {
class CMainFrame;
}

namespace pelicart::info {
void AddServicesMenu(QMenuBar* bar, CMainFrame* frame);
}  // namespace pelicart::info
