// (placeholder removed once the window code lands)
