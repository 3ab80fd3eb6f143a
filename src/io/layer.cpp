// Intentionally empty: keeps the library non-empty until it has sources.
