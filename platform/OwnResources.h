#pragma once
// Text documents of Qt (rich-text labels, tooltips, text boxes) load images and style sheets
// that their markup names. Markup can come from outside (a definition, pasted text, a printer's
// name), so every document of the program answers only from the program's own resources: a
// name outside them gives an empty picture, and no local file, device or URL is ever read.
namespace OwnResources {
// Installs the answer for all documents of the process; once, when the application starts.
void Install();
}  // namespace OwnResources
