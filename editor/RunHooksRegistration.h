#pragma once
// Hands the run engine the form facade's operations: fills TheRunHooks() with calls into
// gFormPublicFunc. Called once by the start-up after the facade exists; hooks the facade does not
// serve are left as they are. Each hook does nothing while no facade exists; the facade hands a
// call that comes from a worker thread over to the user-interface thread itself.

void RegisterRunHooks();

// Gives the lower layers what they reach above themselves: the program document its shared data
// sources and tables, the mark search the machine settings, the run engine and the windows, the
// open path of programs the main window and the run engine, the standard helpers the run state,
// the offline export the run kind and the machine model. Whatever has no window yet stays unset.
// Called once by the start-up after the local data is loaded and before the main window opens.
void RegisterLayerBindings();
// Takes back what RegisterLayerBindings gave that dies with the local data and the windows; called
// by the shut-down before the table objects are freed.
void ReleaseLayerBindings();
