#pragma once
// Hands the run engine the form facade's operations: fills TheRunHooks() with calls into
// gFormPublicFunc. Called once by the start-up after the facade exists; hooks the facade does not
// serve are left as they are. Every hook filled here is called by the engine on the
// user-interface thread and does nothing while no facade exists.

void RegisterRunHooks();
