// The platform layer: small stand-ins for the operating-system services the libraries were
// designed against (critical sections, events, threads with message queues, window targets,
// private-profile files, the registry, the application home, the tick clock). All platform
// dependence of the libraries lives behind these headers.
#pragma once
#include "platform/clock.h"
#include "platform/critical_section.h"
#include "platform/event.h"
#include "platform/home.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/thread.h"
#include "platform/window.h"
