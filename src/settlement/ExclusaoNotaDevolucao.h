#pragma once
// Deleting a settlement's return notes when its returns are gone: a note still in typing goes with
// its tax lines and items, a cancelled or denied one is only unlinked, an authorised or printed one
// refuses with its message and nothing is deleted. Inside the caller's unit of work when one is
// open, else in one of its own.

// Refuses (message, then a silent abort) before anything changes.
void ExcluiNotasDevolucaoAcerto(double id_acerto);
