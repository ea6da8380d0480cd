#pragma once
// One hidden instance of each screen that other screens call into
// (frmCliente, frmProduto, ...), created after the main window in a fixed
// order and kept until the end of the run.

namespace SharedScreens {
void create();
void destroy();
} // namespace SharedScreens
