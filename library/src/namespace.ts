// A namespace of the page API: its members on a frozen object without prototype.
export function namespace<T extends object>(members: T): Readonly<T> {
  return Object.freeze(Object.assign(Object.create(null), members));
}
