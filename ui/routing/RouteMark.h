// What a routing cell shows about a route the operator asked for and the switcher has not shown.
#pragma once

enum class RouteMark
{
    // The cell shows only what the switcher reported.
    None,
    // A route was sent and the switcher has not reported it yet.
    Pending,
    // The switcher reported another source, or never confirmed the route.
    NotTaken,
};
