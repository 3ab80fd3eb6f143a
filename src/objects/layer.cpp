// Intentionally empty: keeps the layer's library non-empty until it has sources.
