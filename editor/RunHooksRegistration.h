#pragma once
// Hands the run engine the form facade's operations: fills TheRunHooks() with calls into
// gFormPublicFunc. Called once by the start-up after the facade exists; hooks the facade does not
// serve are left as they are. Each hook does nothing while no facade exists; the facade hands a
// call that comes from a worker thread over to the user-interface thread itself.

void RegisterRunHooks();
