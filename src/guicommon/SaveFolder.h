#pragma once

#include <QString>

// The folder that save and download dialogs propose. Opening a file makes
// its folder the working folder, and dialogs start there; but a file opened
// from the examples that come with the program must not be overwritten by
// a save that was only meant to go somewhere: there the user's documents
// folder is proposed instead.
namespace SaveFolder {

// The working folder, or the user's documents folder (the home folder when
// it does not exist) while the working folder is in the examples.
QString proposed();

// Whether the folder is the program's examples folder or lies below it.
bool isInExamples(const QString &folder);

} // namespace SaveFolder
