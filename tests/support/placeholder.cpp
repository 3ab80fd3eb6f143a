// Intentionally empty until the helpers land.
