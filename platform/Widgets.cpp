// Placeholder translation unit until the first window service lands.
